// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/window_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "app/program.h"

namespace fixtures {

WindowFixture::~WindowFixture() {
  close();
  if (olmiron::trace == &capture_ || olmiron::trace == &discard_) olmiron::trace = nullptr;
}

bool WindowFixture::prepare_process() {
  textform::prepare_standard_streams();  // as main does: a closed pipe must not kill us
  return QDir::setCurrent(QStringLiteral(OLMIRON_ICON_DIR));
}

bool WindowFixture::open(textform::TraceWriter* trace) {
  traced_.clear();
  olmiron::trace = trace != nullptr ? trace : &capture_;
  return olmiron::start_up(std::chrono::seconds(0));
}

void WindowFixture::close() {
  olmiron::root.reset();
  olmiron::chain.clear();
  olmiron::trace = &capture_;
}

void WindowFixture::capture_trace() {
  olmiron::trace = &capture_;
}

void WindowFixture::discard_trace() {
  olmiron::trace = &discard_;
}

void change_chain_to(const QString& text) {
  olmiron::changer->setText(text);
  QTest::mouseClick(olmiron::change, Qt::LeftButton);
}

void press_generate() {
  QTest::mouseClick(olmiron::button, Qt::LeftButton);
}

}  // namespace fixtures
