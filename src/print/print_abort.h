#pragma once

namespace qla {

class CPrintSurface;

// The one abort flag of the application's printing: a pass clears it when it starts, the status
// dialog's Cancel button and a spooler error set it, and every pass, page and line tests it.
bool& PrintAbortFlag();

// The printer's abort procedure: false (stop spooling) when the flag is set or the printer
// reports an error, which also sets the flag; otherwise pending events run and spooling goes on.
bool RunPrintAbortProcedure(CPrintSurface& surface);

} // namespace qla
