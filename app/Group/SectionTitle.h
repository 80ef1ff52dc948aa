#pragma once

#include <QStringView>

class QLabel;
class QWidget;

namespace group {

// The title above a section of the Group page: the key's text in the headline font, read as
// a heading.
QLabel* sectionTitle(QStringView key, QWidget* parent);
// A label for text that comes from the node or the user: never read as markup.
QLabel* plainLabel(QWidget* parent);

}  // namespace group
