#pragma once

#include <QPixmap>
#include <QWidget>

namespace qla {

// The start-up screen: a borderless picture, topmost and centred, shown while the desktop is
// restored. It paints itself in full when it is made, because the restore that follows keeps the
// event loop busy until it closes.
class CStartupScreen : public QWidget {
    Q_OBJECT
public:
    // The picture plus a one-pixel frame.
    static constexpr int kWidth = 521;
    static constexpr int kHeight = 386;

    explicit CStartupScreen(QWidget* parent = nullptr);

    bool PictureLoaded() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace qla
