#pragma once

#include <QString>

namespace tarnwick {

class ProfileFile;

// How many stations Data Send Out, Upload and Download work on at once: key PARALLEL_STATIONS of
// section GENERAL in Tarnwick.ini. 1 works through them one after the other.

// Without a usable value: the machine's cores, at most this many (beyond it the stations mostly
// wait on the same disk and the same server).
inline constexpr int DefaultParallelStationsCap = 4;
// A larger value counts as this many: each worker holds eight database attachments and an FTP
// login of its own, which a server's connection limit must allow.
inline constexpr int MaxParallelStations = 16;

// The machine's cores, at least 1 and at most DefaultParallelStationsCap.
int DefaultParallelStations();

// The count a value of the key stands for. A whole number from 1 up is taken as it is (above
// MaxParallelStations as MaxParallelStations). An empty value, text, 0 or a negative number says
// nothing usable and gives the default: a slip of the pen should neither stall a head office at
// one station at a time nor ask for an unbounded number of workers.
int ParallelStationsFromText(const QString& text);

// The setting as the runs read it when they start.
int ReadParallelStations(const ProfileFile& ini);

} // namespace tarnwick
