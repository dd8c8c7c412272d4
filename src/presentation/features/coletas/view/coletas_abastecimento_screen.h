#pragma once

#include <QWidget>

namespace qv {

class AppScope;

// The fuelling record screen ("/coletas/abastecimento").
class ColetasAbastecimentoScreen : public QWidget {
    Q_OBJECT
public:
    explicit ColetasAbastecimentoScreen(AppScope &scope, QWidget *parent = nullptr);
};

}  // namespace qv
