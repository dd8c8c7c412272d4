#pragma once

// The fixed header of the truck weighing screen: ticket, status, plate,
// client, driver, scale weight and date/time, each a small label above a bold
// value, wrapping onto further lines when narrow; the online dot and the
// settings menu. The scale weight is repainted in place.
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace qv {

class PesagemPesoDisplay;

class PesagemCabecalhoStrip : public QWidget {
    Q_OBJECT
public:
    explicit PesagemCabecalhoStrip(QWidget *parent = nullptr);

    void setValores(const PesagemCabecalhoValores &valores, bool online);
    void setPesoAoVivo(const QString &texto, bool online);

    // The value shown under a label ("Ticket", "Placa"...); empty for another.
    QString valor(const QString &rotulo) const;
    QString textoOnline() const;
    QToolButton *botaoMenu() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    PesagemPesoDisplay *pesoDisplay() const { return m_peso; }

Q_SIGNALS:
    void configurarBalancaPedido();
    void configurarDvrPedido();

private:
    QLabel *item(const QString &rotulo, bool grande);

    QWidget *m_itens = nullptr;
    QLabel *m_ticket = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_placa = nullptr;
    QLabel *m_cliente = nullptr;
    QLabel *m_motorista = nullptr;
    PesagemPesoDisplay *m_peso = nullptr;
    QLabel *m_dataHora = nullptr;
    QLabel *m_ponto = nullptr;
    QLabel *m_online = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    bool m_onlineMarcado = false;
    bool m_onlineConhecido = false;
};

}  // namespace qv
