#pragma once

// The widgets the production wizard is built of: the picture of a kind of run
// (with its icon when the picture cannot be loaded), the two kind cards, the
// step indicator, the origin panel, and the lines of the average-price and
// profit cards.
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace qv {

struct ProductionPictures {
    static inline const QString kPress = QStringLiteral(":/assets/producao/prensa.jpg");
    static inline const QString kDismantle = QStringLiteral(":/assets/producao/desmanche.jpg");
    static constexpr int kMaxDecodedWidth = 960;
};

// The picture at the path, decoded at most 960 pixels wide; null when it
// cannot be read.
QImage loadProductionPicture(const QString &path);

// A picture at a fixed aspect, scaled to cover or to fit; without one, the
// neutral container colour with the icon centred in the primary colour.
class ProductionPicture : public QWidget {
    Q_OBJECT
public:
    ProductionPicture(const QString &path, QuarvIcon fallbackIcon, int iconSize, qreal aspect, bool cover,
                      QWidget *parent = nullptr);
    bool showsFallback() const { return m_image.isNull(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QuarvIcon m_icon;
    int m_iconSize;
    qreal m_aspect;
    bool m_cover;
};

// One kind of run to choose: picture, icon and title, description. The whole
// card is a button (its text is the title).
class ProductionTypeCard : public QAbstractButton {
    Q_OBJECT
public:
    ProductionTypeCard(const QString &title, const QString &description, QuarvIcon icon, const QString &picture,
                       bool compact, QWidget *parent = nullptr);
    ProductionPicture *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProductionPicture *m_picture = nullptr;
};

// Five thin bars; the first `filled` in the primary colour.
class ProductionStepIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ProductionStepIndicator(int filled, QWidget *parent = nullptr);
    int filled() const { return m_filled; }
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_filled;
};

// The kind's picture beside the origin form, on a diagonal gradient.
class ProductionOriginPanel : public QWidget {
    Q_OBJECT
public:
    ProductionOriginPanel(const QString &title, const QString &picture, bool press, bool compact,
                          QWidget *parent = nullptr);
    ProductionPicture *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProductionPicture *m_picture = nullptr;
};

// A caption over a material text with its value per kilogram at the right.
class ProductionAveragePriceLine : public QWidget {
    Q_OBJECT
public:
    ProductionAveragePriceLine(const QString &caption, const QString &material, const QString &valueText,
                               bool highlight, QWidget *parent = nullptr);
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_value = nullptr;
};

// A caption over a value in its colour, bold, heavier when emphasised.
class ProductionInfoLine : public QWidget {
    Q_OBJECT
public:
    ProductionInfoLine(const QString &caption, const QString &value, std::optional<QColor> colour, bool strong,
                       QWidget *parent = nullptr);
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_value = nullptr;
};

// A label in the small secondary style.
QLabel *productionMutedLabel(const QString &text, QWidget *parent = nullptr);
// A plain-text label, word-wrapped, bold or not, a size step up or down.
QLabel *productionTextLabel(const QString &text, bool bold = false, qreal sizeStep = 0, QWidget *parent = nullptr);

}  // namespace qv
