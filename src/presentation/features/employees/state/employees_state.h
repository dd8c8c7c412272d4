#pragma once

#include "domain/entities/employee.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the employees list shows: the active employees loaded so far, merged
// and filtered, whether a load is on its way, and the last load's failure.
struct EmployeesState {
    QList<Employee> employees;
    bool loading = false;
    std::optional<QString> error;

    // A copy with the given loading flag. The list is kept unless given; the
    // error is cleared unless given, so every copy drops an earlier failure.
    EmployeesState copyWith(bool nextLoading, std::optional<QList<Employee>> nextEmployees = std::nullopt,
                            std::optional<QString> nextError = std::nullopt) const {
        EmployeesState next;
        next.employees = nextEmployees ? std::move(*nextEmployees) : employees;
        next.loading = nextLoading;
        next.error = std::move(nextError);
        return next;
    }

    bool operator==(const EmployeesState &) const = default;
};

}  // namespace qv
