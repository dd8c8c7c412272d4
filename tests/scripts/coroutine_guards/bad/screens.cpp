#include "screens.h"

QCoro::Task<> BadScreen::load() {
    const int value = co_await fetchValue();
    m_value = value;  // the screen may be gone
}

QCoro::Task<> BadScreen::refresh() {
    QPointer<BadScreen> self(this);
    co_await fetchValue();
    render();  // checked only afterwards
    if (!self) {
        co_return;
    }
}

QCoro::Task<> BadScreen::notify() {
    co_await fetchValue();
    Q_EMIT changed();
}

QCoro::Task<> BadPanel::reload() {
    QPointer<BadPanel> self(this);
    co_await fetchValue();
    if (!self) {
        co_return;
    }
    co_await fetchValue();
    m_count = 2;  // the second await has no check
}

QCoro::Task<int> BadPanel::count() {
    co_return m_count;  // moves from the member
}
