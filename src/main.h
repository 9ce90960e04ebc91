// Program entry and the report of a failed step.
#pragma once

// Writes the step's name and SDL's last error to standard error; returns err unchanged.
int logError(int err, const char* callerFn);
