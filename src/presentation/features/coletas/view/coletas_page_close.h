#pragma once

class QWidget;

namespace qv {

// Takes a field-collection page away once its work is done: the full page
// that holds it, else the router's page beneath, else the product's home
// ("/coletas") when there is nothing to go back to.
void closeColetasPage(QWidget *page);

}  // namespace qv
