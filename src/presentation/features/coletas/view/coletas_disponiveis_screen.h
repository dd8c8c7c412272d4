#pragma once

#include <QString>
#include <QWidget>

namespace qv {

class AppScope;

// The collections a driver may take on ("/coletas/disponiveis"): a notice
// until the service offers them.
class ColetasDisponiveisScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Coletas disponíveis");
    static inline const QString kMessage = QStringLiteral(
        "Em desenvolvimento.\n\nAqui aparecerão coletas agendadas/disponíveis para o motorista assumir (ainda sem "
        "backend).");

    explicit ColetasDisponiveisScreen(AppScope &scope, QWidget *parent = nullptr);
};

}  // namespace qv
