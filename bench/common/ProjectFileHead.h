#pragma once

// The opening of the project files the benchmarks generate: the XML declaration, the model element with its
// namespaces, empty settings and variables, and the opening of the device list, whose instances each benchmark writes.

namespace bench {

inline constexpr const char* projectFileHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:var="http://vanview.invalid/schema/variable"
          xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:dev="http://vanview.invalid/schema/device"
          xmlns:desc="http://vanview.invalid/schema/desc" xmlns:plugin="http://vanview.invalid/schema/plugin">
  <md:settings kv:key="settings"/>
  <md:variables/>
  <md:device>
)";

} // namespace bench
