#pragma once

// The pictures of one weighing item ("Ver imagens do item"): the panel
// picture and the platform picture as the service keeps them, fetched one
// after the other, each shown fitted to the dialog's width and decoded no
// larger than the screen needs. An item without picture records, or whose
// pictures all fail to load, gets a notice instead of the dialog.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace qv {

// What the viewer shows of an item: the bytes of the latest record of each kind.
struct BalanceiroItemImagens {
    QByteArray painel;
    QByteArray plataforma;

    bool vazio() const { return painel.isEmpty() && plataforma.isEmpty(); }
};

// The dialog's content: "Imagens — <label>", the captions and pictures, "Fechar".
class BalanceiroItemImagensDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSemImagens = QStringLiteral("Este item não possui imagens.");
    static inline const QString kFalhaCarregar = QStringLiteral("Não foi possível carregar as imagens.");
    static inline const QString kPainel = QStringLiteral("Painel");
    static inline const QString kPlataforma = QStringLiteral("Plataforma");
    static inline const QString kFechar = QStringLiteral("Fechar");

    BalanceiroItemImagensDialog(const QString &rotulo, BalanceiroItemImagens imagens, int decodeWidth,
                                QWidget *parent = nullptr);

    QLabel *painelLabel() const { return m_painel; }
    QLabel *plataformaLabel() const { return m_plataforma; }

private:
    QLabel *m_painel = nullptr;
    QLabel *m_plataforma = nullptr;
};

// Reads the pictures of the item's records (one after the other; a record
// without an address or whose bytes do not come is left out).
QCoro::Task<BalanceiroItemImagens> carregarImagensItemBalanceiro(SalesLocalDataSource dataSource,
                                                                 QList<QJsonObject> registros);

// The row's button: the notice or the dialog over context.
QCoro::Task<> mostrarImagensItemBalanceiro(QWidget *context, SalesLocalDataSource dataSource, QJsonObject item,
                                           QString rotulo);

}  // namespace qv
