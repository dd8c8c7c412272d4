#include "presentation/features/clients/state/client_confidence_score_criteria.h"

namespace qv::client_score {}  // namespace qv::client_score
