/*
 * Writes a widget's picture to disk only when an environment variable names a folder, so runs
 * without it leave no files.
 */
#include "ui/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace qla::test {

QString SaveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("QLA_SCREENSHOT_DIR");
    if (folder.isEmpty() || !widget) {
        return {};
    }
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A failed mkpath shows up here, as a failed save.
    return widget->grab().save(file, "PNG") ? file : QString();
}

} // namespace qla::test
