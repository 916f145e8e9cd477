#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QPushButton;

namespace qla {

class CUserPrompts;

// The picture of a tablet or capsule on its grid (dialog 304): sized to the picture, with the
// note "One block = 1/8 inch" beside the Close button.
class CPictureDlg : public QDialog {
    Q_OBJECT
public:
    CPictureDlg(CUserPrompts* prompts, QWidget* parent = nullptr);

    void SetPath(const QString& path) { m_path = path; }
    void SetTitle(const QString& title) { m_title = title; }

    // Reads the picture and its palette. On failure the user hears why (a picture without a
    // colour table first gets "Unable to create palette for %s.", then every failure message
    // 188) and false is answered: the dialog is not shown.
    bool Load();
    // Load, then the dialog modally; Rejected at once when the picture could not be read.
    int exec() override;

    const QImage& Picture() const { return m_picture; }
    QPushButton* CloseButton() const { return m_close; }
    QPoint NotePosition() const { return m_note; }
    static constexpr const char* kNote = "One block = 1/8 inch";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CUserPrompts* m_prompts = nullptr;
    QString m_path;
    QString m_title;
    QImage m_picture;
    QPushButton* m_close = nullptr;
    QPoint m_note;
    bool m_loaded = false;
};

} // namespace qla
