#include "presentation/features/clients/widgets/client_history_pages.h"

namespace qv {

// TEMPORARY: replaced by the pages.
struct ClientHistoryPages::Impl {};

ClientHistoryPages::ClientHistoryPages(QWidget *parent) : QStackedWidget(parent), m_impl(std::make_unique<Impl>()) {
    for (int page = 0; page < 4; ++page) {
        addWidget(new QWidget(this));
    }
}

ClientHistoryPages::~ClientHistoryPages() = default;

void ClientHistoryPages::setData(const ClientHistoryData &) {}

void ClientHistoryPages::setCompact(bool) {}

}  // namespace qv
