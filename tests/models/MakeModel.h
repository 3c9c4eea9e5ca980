// A model as the plug-in's Reset leaves it: set up for a rate, then the
// oversampling switch.
#pragma once

#include <memory>

template <class Model>
std::unique_ptr<Model> makeModel(int rate, bool oversampling) {
  auto m = std::make_unique<Model>();
  m->init(rate);
  m->setOversampling(oversampling);
  return m;
}
