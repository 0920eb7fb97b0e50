#!/usr/bin/env bash
# The links between the docs: every relative link of README.md, docs/*.md and
# NOTICES/*.md names a file that exists, and a #part names one of its headings.
# Usage: bash docs_links.sh <executable> <build dir> <source dir>
set -euo pipefail
cd "$3"

python3 - README.md docs/*.md NOTICES/*.md <<'EOF'
import os, re, sys

def slugs(path):
    # Headings as links name them: lower case, no punctuation, spaces as hyphens.
    found = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#+\s+(.*)", line)
            if m:
                found.add(re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-"))
    return found

broken = []
for page in sys.argv[1:]:
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for link in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", link):
            continue
        path, _, part = link.partition("#")
        target = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(target):
            broken.append(f"{page}: {link}: no such file")
        elif part and target.endswith(".md") and part not in slugs(target):
            broken.append(f"{page}: {link}: no such heading")
for line in broken:
    print("FAIL:", line, file=sys.stderr)
if broken:
    sys.exit(1)
print(f"PASS: every link of {len(sys.argv) - 1} pages resolves")
EOF
