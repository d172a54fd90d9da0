#pragma once
// Forward declarations of the protocol messages that project headers name, so that they need not pull in the
// generated header; a file that builds, reads or destroys a message includes "proto/logic.pb.h" itself.
// Nested types go by their generated flat names (Outer_Inner); enums by their opaque declarations.
class PTGameElement;
class ExplorationInfo;
class ExplorationInfo_ChildInfo;
class ExplorationInfo_ExplorationElement;
class l2c_initialize;
class l2c_activity_upd;
class l2c_activity_upd_TriggerInfo;
class l2c_random_stage_init;
class l2c_random_stage_upd;

// Stage, story and battle records.
class l2c_story_upd;
class c2l_story_result;
class l2c_chapter_upd;
class l2c_story_fast;
class l2c_activity_story_fast;
class l2c_daily_fast;
class l2c_daily_result;
class c2l_ends_engagement;
class l2c_ends_engagement;
class l2c_story_reward;
class l2c_story_start;
class l2c_activity_story_start;
class c2l_activity_story_result;
class CombatInfo;
class StoryLockInfo;
class MutexNode;
class RandomStageIndex;
class RandomStageInfo;
class DailyStageInfo;
class StageInfo;
class l2c_stage_branchmodel;
class SingleStageInfo;
class SingleStageLastAward;
class MultiTowerStageInfo;
class MultiTowerRoleInfo;
class MultiTowerClothesInfo;
class MultiTowerStageBuffInfo;
class ActivityStoryStage;
class ActivityStoryChapter;
class CombatRountInfo;
class CombatOnHitInfo;

// Growth records.
class EquipSuitInfo;
class MsgMemoryPowerCG;
class MsgMemoryPowerPosition;

enum GameElementType : int;
enum StageState : int;
enum StageStartResult : int;
enum RandomStageOptType : int;

// Messenger records.
class l2c_wechat_msg;
class l2c_wechat_voice;
class l2c_wechat_official_account;
