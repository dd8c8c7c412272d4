#pragma once

#include <QList>
#include <QString>

namespace qv {

// Version texts of the updater: "major.minor.patch+build" and its shorter
// forms ("3.7", "3.7.1", "3.7+5"): one to four groups of digits joined by dots,
// optionally followed by "+" and a build number. A version text from outside
// (the service's answer, a package manifest, a marker file) that is not of this
// form is never used: it reaches updater command lines and file contents.
bool isUpdateVersionText(const QString &text);

// The numbers of a version, the build number last: "3.7.0+479" gives 3, 7, 0,
// 479; a group that is not a number counts as 0; an empty text gives 0 and the
// build number.
QList<qint64> parseVersionTuple(const QString &version);

// Whether candidate is a later version than current (position by position,
// missing positions counting as 0).
bool isVersionNewer(const QString &current, const QString &candidate);

}  // namespace qv
