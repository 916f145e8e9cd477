#pragma once

#include <QDialog>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <array>
#include <string>

namespace qla {

class CUserPrompts;

// The introduction screen of a slide show (dialog 328): the bridge picture with the topic's
// introduction text, two doors that start the show, an exit sign and a topic-list sign. Each
// of the four is a hot area: the pointing cursor over it, its pressed picture while the mouse
// is held on it, and its action when released there.
class CIntroDlg : public QDialog {
    Q_OBJECT
public:
    enum Area { kLeftDoor, kRightDoor, kExit, kList, kAreaCount, kNone = -1 };

    CIntroDlg(const std::string& code, const QString& mediaFolder, CUserPrompts* prompts,
              QWidget* parent = nullptr);

    // Reads the pictures and the text; false after message 187 when the picture or the text is
    // missing (the screen is not shown).
    bool Load();
    // Load, then the screen modally: Accepted when a door was chosen.
    int exec() override;
    // The list sign ended the screen: the caller opens the topic list.
    bool ListRequested() const { return m_listRequested; }

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;
    QPolygon AreaShape(Area area) const { return m_areas[area]; }
    QRect PressedRect(Area area) const { return m_pressedRects[area]; }
    Area PressedArea() const { return m_pressed; }
    const QString& IntroText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Area AreaAt(const QPoint& point) const;
    void Act(Area area);

    std::string m_code;
    QString m_mediaFolder;
    CUserPrompts* m_prompts = nullptr;
    bool m_loaded = false;
    QImage m_bridge;
    std::array<QImage, kAreaCount> m_pressedImages;
    std::array<QPolygon, kAreaCount> m_areas;
    std::array<QRect, kAreaCount> m_pressedRects;
    QString m_text;
    Area m_pressed = kNone;
    bool m_pressedInside = false;
    bool m_listRequested = false;
};

} // namespace qla
