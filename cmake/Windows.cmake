# The Windows build's packages: a portable zip and a per-user installer.
