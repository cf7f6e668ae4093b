// Precompiled header for the widget targets.
#pragma once
#include "pch_qtcore.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
