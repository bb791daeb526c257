#pragma once

// The import of what the phones collected, against parsing the same files in a plain loop.
void fieldImportBenchmark();
