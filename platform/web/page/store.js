// The page's store of the best-players file in IndexedDB.
'use strict';
