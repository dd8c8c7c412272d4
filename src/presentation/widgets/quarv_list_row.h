#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace qv {

// One compact row of a list: a title, an optional subtitle below it and, when
// the row can be tapped, a chevron at its end. Tapping it (a left click
// released inside, or Enter/Space while focused) runs onTap.
class QuarvListRow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title;
        QString subtitle;
        std::function<void()> onTap;  // empty: the row does nothing
        bool chevron = false;
        bool semiBoldTitle = false;
    };

    explicit QuarvListRow(Config config, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    bool isTappable() const { return static_cast<bool>(m_onTap); }
    // Runs the tap action, as a click does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onTap;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

}  // namespace qv
