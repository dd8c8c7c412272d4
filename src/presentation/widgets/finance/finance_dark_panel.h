#pragma once

#include <QMargins>
#include <QWidget>

namespace qv {

// A full-width rounded box (radius 12) in the palette's surface colour with a
// 1 px border; light themes add a soft shadow, dark themes none.
class FinanceDarkPanel : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QWidget *child = nullptr;  // taken over
        QMargins padding;
    };

    explicit FinanceDarkPanel(Config config, QWidget *parent = nullptr);

    QWidget *child() const { return m_config.child; }
    QMargins padding() const { return m_config.padding; }
    // Whether the soft shadow is drawn (the theme as of the last restyle).
    bool hasShadow() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyTheme();

    Config m_config;
};

}  // namespace qv
