#pragma once

#include <QDate>
#include <QString>

namespace tarnwick::test {

// The small demo installation of `site` ("HQ" or "S01") copied into `folder`, with POLLING_PATH
// pointing at the copy's own polling folder. The demo is made once per machine and day and kept in
// the temporary folder, so every later test process only copies files. Its rows are dated from the
// day it was made for, which is the answer: tests take their dates from it.
QDate CopySmallDemoInstallation(const QString& site, const QString& folder);

} // namespace tarnwick::test
