# The layers of the tree, lowest first. A directory may include and link only directories of lower layers;
# the feature directories (game/*) share one layer and may use each other as long as they form no cycle. Each
# feature directory that holds sources is a library of its own (its subdirectories are part of it).
# Read by the build (library order, link check) and by CheckLayers.cmake (include check).
set(VAREL_LAYERS
  engine       # our headless engine and platform layer
  proto        # protocol messages, generated
  core         # singletons, event bus, timers, logger, utilities, audio manager
  config       # config tables
  resources    # asset loading, bundles, hot update
  net          # network client
  frame        # the application frame: views, scenes, per-account data, function gating, quality, prefs
  ui/widgets   # shared widgets (list entries are views' components)
  account      # login, account data, settings, SDK
  ui/popup     # the popup queue and the popup view
  game/*       # one directory per feature
  app          # the top: start-up, home screen, developer panels, splash, module registry, feature entry
  apps/varel   # the client executable
  bench)       # benchmarks

# The layer index of a path relative to the source root ("game/shop/x.h" -> index of game/*), or -1 for a
# path in no layer; `unit` is the directory the path belongs to ("game/shop").
function(varel_layer_of path out_index out_unit)
  set(index 0)
  foreach(layer ${VAREL_LAYERS})
    if(layer MATCHES "^(.*)/\\*$")
      if(path MATCHES "^${CMAKE_MATCH_1}/([^/]+)/")
        set(${out_index} ${index} PARENT_SCOPE)
        string(REGEX MATCH "^[^/]+/[^/]+" unit "${path}")
        set(${out_unit} "${unit}" PARENT_SCOPE)
        return()
      endif()
    elseif(path MATCHES "^${layer}/")
      set(${out_index} ${index} PARENT_SCOPE)
      set(${out_unit} "${layer}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_index} -1 PARENT_SCOPE)
  set(${out_unit} "" PARENT_SCOPE)
endfunction()
