#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace qv {

// The period's invalidations for HR: their total, how many wait for HR's
// confirmation, and each category's count. Hidden without a summary or when
// both counts are 0; the review button shows only while some are pending.
// The tab shows it to HR users only.
class PontoRhInvalidacaoPanel : public QWidget {
    Q_OBJECT
public:
    PontoRhInvalidacaoPanel(std::optional<QJsonObject> resumo, std::function<void()> revisar,
                            QWidget *parent = nullptr);

    // "Revisar pendentes na lista"; null when it is not shown.
    QPushButton *revisarButton() const { return m_revisar; }

private:
    QPushButton *m_revisar = nullptr;
};

}  // namespace qv
