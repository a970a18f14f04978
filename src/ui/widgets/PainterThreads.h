#pragma once

namespace qfo {

// Qt's raster painter splits a fill of many spans (a long line, a tall bar) into parts of 64 spans, hands
// them to the application's global thread pool and waits for all of them. Each part wakes a sleeping thread,
// which costs more than the part itself, and on a busy machine the window's thread waits for whichever of
// those threads gets a core last. With one thread in that pool a fill wakes one thread; the pixels are the
// same. The program itself never uses that pool (its work goes to its own task pool).
void KeepPainterFillsOnOneThread();

} // namespace qfo
