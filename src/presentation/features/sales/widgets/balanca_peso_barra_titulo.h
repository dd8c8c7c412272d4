#pragma once

#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace qv {

class QuarvProgressRing;

// The live weight in a title bar: a status mark and the scale's weight in a
// framed box whose colour tells whether the scale is off, empty, stable or
// unsettled. It only shows what the live-weight hub publishes; it never holds
// the hub. Shown only when the quantity input mode (as cached when it is
// created) uses the scale; otherwise it takes no room.
class BalancaPesoBarraTitulo : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kVerdeEstavel = 0xFF4CAF50;
    static constexpr QRgb kVermelhoInstavel = 0xFFEF5350;
    static constexpr QRgb kLaranja = 0xFFFF9800;

    explicit BalancaPesoBarraTitulo(qreal altura = 40, QWidget *parent = nullptr);

    // "0.00" in pt_BR: two decimals, a decimal comma, no thousands separator.
    static QString formatarPeso(double peso);
    // The frame's colour for a published state.
    static QColor corStatus(const BalancaPesoAoVivoEstado &estado);

    bool isShown() const { return m_visivel; }
    const BalancaPesoAoVivoEstado &estado() const { return m_estado; }
    QColor statusColor() const { return corStatus(m_estado); }
    QString textoPeso() const;
    // The mark is the progress circle (a connection attempt with a message).
    bool mostraProgresso() const;

    // Shows a state (the hub's publications come here).
    void mostrar(const BalancaPesoAoVivoEstado &estado);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_altura;
    bool m_visivel = false;
    BalancaPesoAoVivoEstado m_estado;
    QLabel *m_icone = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
    QWidget *m_caixa = nullptr;
    QLabel *m_peso = nullptr;
    QLabel *m_unidade = nullptr;
};

}  // namespace qv
