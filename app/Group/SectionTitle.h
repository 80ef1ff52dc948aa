#pragma once

#include <QStringView>

class QLabel;
class QWidget;

namespace group {

// The title above a section of the Group page: the key's text in the headline font, read as
// a heading.
QLabel* sectionTitle(QStringView key, QWidget* parent);

}  // namespace group
