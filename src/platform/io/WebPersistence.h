// WebPersistence: in a browser the data folder is a file system kept in IndexedDB; the page
// mounts it and loads it before the game starts. Sync stores what changed since (the page
// coalesces the calls: one store runs at a time, a call during it runs one more after). Every
// atomic write calls it. On other systems files are on disk already and it does nothing.
#pragma once

namespace ob::WebPersistence {

void Sync();

}  // namespace ob::WebPersistence
