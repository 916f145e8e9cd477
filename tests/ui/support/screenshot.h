#pragma once

#include <QString>

class QWidget;

namespace qla::test {

// Saves a grab of the widget as <name>.png in $QLA_SCREENSHOT_DIR, for people to look at what a
// test drove. Answers the file written, or an empty text when no folder is set or the save failed.
QString SaveScreenshot(QWidget* widget, const QString& name);

} // namespace qla::test
