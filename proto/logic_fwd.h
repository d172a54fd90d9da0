#pragma once
// Forward declarations of the protocol messages that project headers name, so that they need not pull in the
// generated header; a file that builds, reads or destroys a message includes "proto/logic.pb.h" itself.
class PTGameElement;
class ExplorationInfo;
class ExplorationInfo_ExplorationElement;
class l2c_initialize;
