#pragma once

#include <QLabel>
#include <QString>

namespace qv {

// The recovered-products store's beta seal: a small orange pill reading "BETA".
class RecuperadosBetaSelo : public QLabel {
    Q_OBJECT
public:
    static inline const QString kText = QStringLiteral("BETA");
    static inline const QString kTooltip =
        QStringLiteral("Loja de recuperados em versão Beta. Funcionalidades podem mudar sem aviso prévio.");
    static constexpr QRgb kOrange = 0xFFF57C00;

    explicit RecuperadosBetaSelo(QWidget *parent = nullptr);
};

}  // namespace qv
