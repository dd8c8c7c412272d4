#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/widgets/sales_accent_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_types.h"

#include <QColor>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class SalesController;

// The small questions of the operation window while lines are entered and an
// operation is finalized. Each answers none when cancelled and changes nothing
// by itself, except decidirImagensAoEditarLinha, which drops the old photos
// when new ones are wanted.

inline const QString kDescontoTipoTitle = QStringLiteral("Descontar tara ou impureza?");
inline const QString kImagensItemTitle = QStringLiteral("Imagens do item");

// "Tara" or "Impureza".
QString descontoTipoLabel(ItemPesoDescontoTipo kind);

// Whether a line's weight is reduced by tara or by impurity.
QCoro::Task<std::optional<ItemPesoDescontoTipo>> perguntarTipoDescontoPeso(QWidget *context, QString material,
                                                                          QString unit, double quantity);
// How much weight is deducted; none when cancelled or when the text is no
// number. The range is the caller's to check.
QCoro::Task<std::optional<double>> perguntarValorDescontoPeso(QWidget *context, QString material, QString unit,
                                                              ItemPesoDescontoTipo kind, double quantity);
// The value of the deduction field as "Aplicar" reads it: trimmed, commas as
// points; none when it does not read as a finite number.
std::optional<double> lerValorDescontoPeso(const QString &text);

// True for new photos, false to keep the earlier ones, none when dismissed.
QCoro::Task<std::optional<bool>> perguntarCapturaNovaImagemDvr(QWidget *context);
// The step of editing a line with pending photos: asks the question above when
// the line has photos; on new photos the old ones are dropped through the
// controller first. True: new photos are taken as usual; false: the earlier
// ones stay and none are taken; none: the edit is abandoned. A line without
// photos answers true without asking.
QCoro::Task<std::optional<bool>> decidirImagensAoEditarLinha(QWidget *context, SalesController *controller,
                                                             QString lineId);

// The frame of the purchase and sale finalize dialogs: the compact shared shell
// with the accent as both accent colours, at most maxHeight high. Actions close
// the route with their value. Show it with quarvFinalizeRouteOptions().
QWidget *quarvFinalizeDialogFrame(QColor accent, QList<QuarvDialogAction> actions, QWidget *body, QString subtitle,
                                  QString title, QuarvDialogType kind, qreal maxHeight, qreal maxWidth);
QuarvRouteOptions quarvFinalizeRouteOptions();

// "<line id>|m<material id>|<quantity, 6 decimals>|<price, 4 decimals>"; the
// trimmed material name in place of "m<id>" without an id of 1 or more.
QString finalizeChecklistFingerprint(const QString &lineId, const QString &material,
                                     std::optional<qint64> materialId, double quantity, double unitPrice);

// The page that registers a new counterparty: the clients screen in its
// registration-only mode, which closes its route (closeQuarvDialog) with the
// registered name. The clients screen puts its factory here; without one the
// page says registration is not available yet.
struct CounterpartyRegistrationPage {
    std::function<QWidget *()> factory;
};

// Opens the registration page full screen; the registered name, or none.
QCoro::Task<std::optional<QString>> openCounterpartyRegistrationModal(QWidget *context);

// "Confirmar cancelamento" with the question, "Sim" (destructive) and "Não";
// true only for "Sim".
QCoro::Task<bool> confirmOperationCancel(QWidget *context, QString question);

// The picker of a purchase's or a sale's counterparty: the names the
// controller's fetch gives, the most selected ones of the usage context on
// top, "Cadastrar novo" registering one. The picked name trimmed; none when
// cancelled or blank, or when the context or the controller went meanwhile.
QCoro::Task<std::optional<QString>> pickOperationCounterparty(QWidget *context, SalesController *controller,
                                                              QCoro::Task<QStringList> (SalesController::*fetch)(),
                                                              QString usageContext, QString title);

}  // namespace qv
