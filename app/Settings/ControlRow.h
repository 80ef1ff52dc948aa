#pragma once

class QHBoxLayout;
class QWidget;

// A row of controls inside `owner` without margins, as the rows' controls are laid out.
QHBoxLayout* controlRow(QWidget* owner, int spacing);
