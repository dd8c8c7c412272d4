#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

inline const QString kSelectValidMaterial = QStringLiteral("Selecione um material valido da lista antes de salvar.");
inline const QString kInvalidDiscount = QStringLiteral("Valor de desconto inválido.");
inline const QString kBatchNeedsMaterial =
    QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote.");

// What the purchase and the sale do alike to their lines besides the plain
// add of the line form: they follow the line being edited (marked "Em edição"
// on its row) and the edited lines whose photos stay, ask about a line's
// photos before it is edited, and take a tare or an impurity off a weighed
// line. Saving the form and inserting a batch are each operation's own. The
// messages appear over the host.
class SalesLineOperations : public QObject {
    Q_OBJECT
public:
    // The line in the form, marked "Em edição" on its row.
    const std::optional<QString> &editingLineId() const { return m_editingLineId; }
    // Lines being edited whose photos stay.
    const QSet<QString> &keepPhotosLineIds() const { return m_keepPhotosLineIds; }
    // No line is being edited any more (the operation was cancelled).
    void clearEditing();

Q_SIGNALS:
    void editingLineChanged();

protected:
    // A tare or an impurity to write on a line.
    struct WeightDiscount {
        SalesLineDiscount discount;
        double netQuantity = 0;
        // "Tara de 12,50 KG aplicada."
        QString appliedMessage;
    };

    SalesLineOperations(QWidget *host, SalesController *controller, QObject *parent);

    void setEditingLineId(std::optional<QString> id);
    void showMessage(const QString &message);

    // The row's edit action: asks whether the line's photos stay, then loads
    // the line into the form, while there is one, and marks it edited.
    // Nothing happens when the question is cancelled.
    template <typename Form, typename Line>
    QCoro::Task<> editLine(QPointer<Form> form, Line line) {
        const QString lineId = line.id;
        return askPhotosAndEdit(lineId, [form, line = std::move(line)] {
            if (!form) {
                return false;
            }
            form->populate(line);
            return true;
        });
    }
    // Whether the edited line takes new photos; the line no longer keeps its
    // photos afterwards.
    bool takeRecapture(const QString &lineId);
    // The row's tare action: asks which weight comes off the line and how
    // much, has write put it on the line and tells so. Nothing is written when
    // a question is cancelled or the amount is refused (not above zero, or not
    // below the line's weight), the refusal shown.
    template <typename Line>
    QCoro::Task<> takeWeightDiscount(const Line &line, std::function<void(const WeightDiscount &discount)> write) {
        return askAndWriteWeightDiscount(line.material, line.materialId, line.quantity, std::move(write));
    }
    // The batch's lines are in: no line is edited any more.
    void reportBatchInserted(qsizetype lines);

    // The material's catalogue id, when its id is a number.
    static std::optional<qint64> catalogueId(const MaterialItem &material);

    QPointer<QWidget> m_host;
    QPointer<SalesController> m_controller;

private:
    QCoro::Task<> askPhotosAndEdit(QString lineId, std::function<bool()> load);
    QCoro::Task<std::optional<WeightDiscount>> askWeightDiscount(QString material, std::optional<qint64> materialId,
                                                                 double gross);
    QCoro::Task<> askAndWriteWeightDiscount(QString material, std::optional<qint64> materialId, double gross,
                                            std::function<void(const WeightDiscount &discount)> write);

    std::optional<QString> m_editingLineId;
    QSet<QString> m_keepPhotosLineIds;
};

}  // namespace qv
