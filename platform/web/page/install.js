// Installing the page for offline play, once the game is up.
'use strict';
