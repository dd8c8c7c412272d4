/*
 * Gives the abstract options model its defaulted virtual destructor out of line.
 */
#include "presentation/widgets/input/typeahead_options_model.h"

namespace qv {

TypeaheadOptionsModel::~TypeaheadOptionsModel() = default;

}  // namespace qv
