#pragma once

#include <QAbstractButton>

#include <functional>

namespace qv {

// The chip of a recently used entry: a history icon and the label in a pill.
// Its action runs as soon as the pointer goes down on it.
class CompactUsageChip : public QAbstractButton {
    Q_OBJECT
public:
    struct Config {
        QString label;
        std::function<void()> onTap;
    };

    explicit CompactUsageChip(Config config, QWidget *parent = nullptr);

    const QString &label() const { return m_config.label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Config m_config;
};

}  // namespace qv
