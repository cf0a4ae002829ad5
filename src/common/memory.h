#pragma once

namespace kerovane {

// Keeps freed heap memory in the process instead of handing it back to the
// system at once. Every change in the window reloads its whole state (for a
// large school, over a hundred thousand typed rows built and freed each
// time), and every GET /bootstrap of the command line some 150 MB of rows
// and photos as JSON; with glibc's default, memory freed at the top of the
// heap is returned as soon as 128 KB are free there, and the next reload
// faults every page in again, which costs more than building the rows. Call once at the start of a program;
// has no effect where the C library offers no such setting.
void retainFreedMemory();

}  // namespace kerovane
