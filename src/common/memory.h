#pragma once

namespace kerovane {

// Keeps freed heap memory in the process instead of handing it back to the
// system at once. Every change reloads the whole Snapshot (for a large school,
// some 150 MB of rows and photos built and freed each time); with glibc's
// default, memory freed at the top of the heap is returned as soon as 128 KB
// are free there, and the next reload faults every page in again, which
// costs more than building the rows. Call once at the start of a program;
// has no effect where the C library offers no such setting.
void retainFreedMemory();

}  // namespace kerovane
