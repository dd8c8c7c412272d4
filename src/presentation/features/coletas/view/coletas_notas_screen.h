#pragma once

#include <QWidget>

namespace qv {

class AppScope;

// The driver notes screen ("/coletas/notas").
class ColetasNotasScreen : public QWidget {
    Q_OBJECT
public:
    explicit ColetasNotasScreen(AppScope &scope, QWidget *parent = nullptr);
};

}  // namespace qv
