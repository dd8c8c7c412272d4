#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// The button of a purchase or sale form that links a scale operator's
// weighing by its code: "Vincular Balanceiro" in the form's accent while no
// code is linked, "Balanceiro: <code>" in green once one is. A tap runs the
// form's link procedure.
class BalanceiroVinculoButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr QRgb kSaleAccent = 0xFFFB8C00;
    static constexpr QRgb kLinkedIcon = 0xFF43A047;
    static constexpr QRgb kLinkedText = 0xFF388E3C;
    static constexpr QRgb kLinkedBorder = 0xFF66BB6A;
    static constexpr QRgb kLinkedFill = 0xFF4CAF50;
    static inline const QString kUnlinkedLabel = QStringLiteral("Vincular Balanceiro");
    static inline const QString kUnlinkedTooltip = QStringLiteral("Vincular código do balanceiro");

    explicit BalanceiroVinculoButton(std::optional<QColor> accent = std::nullopt, QWidget *parent = nullptr);

    void setCodigo(std::optional<QString> codigo);
    const std::optional<QString> &codigo() const { return m_codigo; }
    void setTapAction(std::function<void()> action) { m_action = std::move(action); }

private:
    void restyle();

    QColor m_accent;
    std::optional<QString> m_codigo;
    std::function<void()> m_action;
};

}  // namespace qv
