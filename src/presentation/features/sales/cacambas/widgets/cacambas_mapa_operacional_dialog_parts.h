#pragma once

// What the operational map's files share: the painted boxes and discs of its
// panel, the action buttons and the panel's controls of the current layout.
#include "presentation/features/sales/cacambas/state/cacambas_mapa_operacional_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <array>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qv {
class QuarvProgressRing;
}  // namespace qv

namespace qv::cacambas {

using MapaOpK = MapaOperacionalConstantes;
using MapaOpT = MapaOperacionalTexts;

inline QColor mapaOpAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// The colour laid over the surface at an opacity.
inline QColor mapaOpSobre(const QColor &cor, const QColor &base, double alpha) {
    return QColor::fromRgbF(static_cast<float>(base.redF() + (cor.redF() - base.redF()) * alpha),
                            static_cast<float>(base.greenF() + (cor.greenF() - base.greenF()) * alpha),
                            static_cast<float>(base.blueF() + (cor.blueF() - base.blueF()) * alpha));
}

// A rounded box painted in a fill and a border (cards, chips, pills, the
// surface); an optional soft shadow under it.
class MapaOpCaixa : public QWidget {
public:
    explicit MapaOpCaixa(QWidget *parent = nullptr) : QWidget(parent) {}
    void setAparencia(QColor fill, QColor border, qreal borderWidth, qreal radius, int sombra = 0) {
        m_fill = fill;
        m_border = border;
        m_borderWidth = borderWidth;
        m_radius = radius;
        m_sombra = sombra;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box = QRectF(rect()).adjusted(m_sombra, m_sombra, -m_sombra, -m_sombra);
        for (int i = m_sombra; i > 0; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), m_radius + i, m_radius + i);
        }
        const qreal half = m_borderWidth / 2;
        box = box.adjusted(half, half, -half, -half);
        p.setBrush(m_fill);
        p.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
        p.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_radius = 0;
    int m_sombra = 0;
};

// A disc in a colour with an icon and, optionally, a glow around it.
class MapaOpDisco : public QWidget {
public:
    MapaOpDisco(int diameter, QuarvGlyph glyph, bool glow, QWidget *parent = nullptr)
        : QWidget(parent), m_diameter(diameter), m_glyph(glyph), m_glow(glow) {
        const int margin = glow ? 6 : 0;
        setFixedSize(diameter + 2 * margin, diameter + 2 * margin);
    }
    void setCor(const QColor &cor) {
        if (cor != m_cor) {
            m_cor = cor;
            update();
        }
    }
    QColor cor() const { return m_cor; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF all(rect());
        const QRectF disc(all.center() - QPointF(m_diameter / 2.0, m_diameter / 2.0), QSizeF(m_diameter, m_diameter));
        p.setPen(Qt::NoPen);
        if (m_glow) {
            for (int i = 6; i > 0; i -= 2) {
                p.setBrush(mapaOpAlpha(m_cor, 0.45 * (7 - i) / 14.0));
                p.drawEllipse(disc.adjusted(-i, -i, i, i));
            }
        }
        p.setBrush(m_cor);
        p.drawEllipse(disc);
        const qreal icon = m_diameter * 0.55;
        QuarvIcon(m_glyph).paint(&p, QRectF(disc.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                                 Qt::white);
    }

private:
    int m_diameter;
    QuarvGlyph m_glyph;
    bool m_glow;
    QColor m_cor = QColor::fromRgba(kCorMarcadorPadrao);
};

// An action button: filled or outlined in a colour, its icon, and a progress
// ring that takes the icon's place while the action runs.
struct MapaOpBotao {
    QPushButton *button = nullptr;
    QuarvProgressRing *ring = nullptr;
    QuarvGlyph glyph = QuarvGlyph::info;
    bool contorno = false;
    int iconSize = 22;
    QString aparencia;
};

// The panel's controls of the current layout.
struct MapaOpPainelWidgets {
    QWidget *root = nullptr;
    QScrollArea *scroll = nullptr;
    QLabel *titulo = nullptr;
    QAbstractButton *anterior = nullptr;
    QAbstractButton *proximo = nullptr;
    QAbstractButton *fecharCompacto = nullptr;
    MapaOpCaixa *cabecalho = nullptr;
    MapaOpDisco *disco = nullptr;
    QLabel *codigo = nullptr;
    MapaOpCaixa *pilulaModelo = nullptr;
    QLabel *modelo = nullptr;
    QLabel *idAlocacao = nullptr;
    MapaOpCaixa *cartaoCliente = nullptr;
    QLabel *cliente = nullptr;
    MapaOpCaixa *cartaoEndereco = nullptr;
    QLabel *enderecoLocal = nullptr;
    QLabel *enderecoRua = nullptr;
    QLabel *enderecoBairro = nullptr;
    MapaOpCaixa *caixaReferencia = nullptr;
    QLabel *referencia = nullptr;
    QLabel *enderecoCompacto = nullptr;
    QLabel *entrega = nullptr;
    QLabel *coleta = nullptr;
    QLabel *tempo = nullptr;
    QLabel *coordenadas = nullptr;
    QWidget *linhaRota = nullptr;
    QLabel *rota = nullptr;
    MapaOpCaixa *caixaErro = nullptr;
    QLabel *erro = nullptr;
    std::array<MapaOpBotao, 5> acoes{};
    bool compacto = false;
};

}  // namespace qv::cacambas
