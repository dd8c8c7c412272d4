// The list model: the next page inserts its rows and keeps the earlier ones
// (the scroll position stays); a merge that replaced a row resets.
#include "presentation/features/employees/widgets/employees_list.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

Employee listed(qint64 codigo, const QString &nome) {
    Employee e;
    e.codigo = codigo;
    e.nome = nome;
    return e;
}

}  // namespace

TEST(EmployeesListModel, APageAppendsAndAnyOtherChangeResets) {
    EmployeesListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const QList<Employee> first{listed(1, u"Ana"_s), listed(2, u"Bia"_s)};
    model.setEmployees(first);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(inserted.count(), 1);

    model.setEmployees(first + QList<Employee>{listed(3, u"Caio"_s)});
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);
    EXPECT_EQ(model.index(2).data(EmployeesListModel::TitleRole).toString(), u"Caio"_s);
    EXPECT_EQ(model.index(2).data(EmployeesListModel::AvatarRole).toString(), u"C"_s);

    // The same list again: no signal at all.
    model.setEmployees(first + QList<Employee>{listed(3, u"Caio"_s)});
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 2);

    // A lower code took an earlier row's place: everything is read again.
    model.setEmployees({listed(1, u"Ana"_s), listed(0, u"Bia"_s), listed(3, u"Caio"_s), listed(4, u"Davi"_s)});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.employeeAt(1)->codigo, 0);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.employeeAt(4), nullptr);
}
