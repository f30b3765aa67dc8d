#pragma once

#include <QString>

// The two texts the download cuts out of each line of a server listing.
namespace tarnwick {

// The entry's name: the line trimmed, from the character after its last blank to the end.
QString ListingName(const QString& line);

// The package code: the part of the line before its first "." (all of it when it has none), from
// the character after its last "-" to its end. "... M-140305-0001.#CG" gives "0001". An entry whose
// name starts with "." has no code: "" ("... .M-140305-0001.#CG.up" is a package still arriving).
QString ListingCode(const QString& line);

// True when `name` can only mean a file of the station's own folder, here and on the server: not
// empty, no "/" or "\", no "..", no control character.
bool IsPlainListingName(const QString& name);

} // namespace tarnwick
