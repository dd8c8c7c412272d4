#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"

namespace qv {

QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *, QString, QString) {
    co_return false;
}

}  // namespace qv
