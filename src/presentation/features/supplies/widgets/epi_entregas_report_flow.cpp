#include "presentation/features/supplies/widgets/epi_entregas_report_flow.h"

namespace qv {

QCoro::Task<> imprimirRelatorioEpi(QWidget *, QList<QJsonObject>, QString) { co_return; }

}  // namespace qv
