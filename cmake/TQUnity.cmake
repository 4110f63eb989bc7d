# Sources compiled on their own rather than in a unity batch, by folder:
# each holds names at file scope (in an anonymous namespace, or brought in
# by `using namespace`) that clash with those of another source of the
# same target. Renaming the clash away is as good; then drop the entry.
set(TQ_UNITY_SEPARATE
  app/indicators src/IndicatorCatalogue.cpp
  app/indicators tests/test_catalogue_values.cpp
  app/indicators tests/test_indicator_files.cpp
  app/common tests/test_DataFileRoutines.cpp
  app/chartdialogs src/frmDataPath.cpp
  app/shell src/mdiMainStartup.cpp
  app/portfolio src/frmPortfolioUpdate.cpp
  app/portfolio src/frmPortfolioReporter.cpp
  app/signals src/frmOptimisation.cpp
  app/signals src/frmFloatAutoPlay.cpp
  app/signals src/frmFloatInd.cpp
  libs/tqmain tests/test_helpers.cpp
  app/portfolio src/frmPortfolioAddEdit.cpp
  app/portfolio src/frmPortfolioSecurity.cpp
  app/portfolio src/frmPortfolioWriteOptions.cpp
  app/portfolio tests/test_TransactionAmounts.cpp
  app/portfolio tests/test_PortfolioTransactions.cpp
  app/portfolio tests/test_PortfolioExits.cpp
  app/portfolio tests/test_WrittenOptions.cpp
  app/portfolio tests/test_frmPortfolioAddEdit.cpp
  app/portfolio tests/test_frmPortfolioSecurity.cpp
  app/portfolio src/frmPortfolioBankAccount.cpp
  app/portfolio tests/test_AccountStatement.cpp
  app/chart src/overlays/Overlays.cpp
  app/chart src/overlays/OverlayChart.cpp
  app/chart src/windows/frmDisplayScreen.cpp
  app/chart src/drawing/IndicatorDrawing.cpp
  app/chart src/state/ObjectLayers.cpp
  app/chart src/files/ActiveCharts.cpp
  app/chart src/commands/TickStepCommands.cpp
  app/chart tests/test_ChartOperations.cpp
  app/chart tests/test_DrawnObjects.cpp
  app/indicatorsettings src/SetupRoutinesPrice.cpp
  app/indicatorsettings src/SetupRoutinesWindow.cpp
  app/indicatorsettings src/frmIndicatorSettings.cpp
  app/indicatorsettings tests/test_SetupRoutines.cpp
  app/indicatorsettings tests/test_SetupRoutinesII.cpp
  app/indicatorsettings tests/test_SettingsFiles.cpp
  app/fundamentals src/frmFundamental1.cpp
  app/fundamentals src/frmFundamental4.cpp
  app/fundamentals src/frmFundamentalHistoryUpdate.cpp
  app/fundamentals src/frmRecommendation.cpp
  app/fundamentals src/frmSectorView.cpp
  app/fundamentals src/frmTop150.cpp
  app/fundamentals src/frmPerformance.cpp
  app/fundamentals tests/test_frmFundamental4.cpp
  app/fundamentals tests/test_frmRecommendation.cpp
  app/fundamentals tests/test_frmSectorView.cpp
)
if(TQ_UNITY)
  while(TQ_UNITY_SEPARATE)
    list(POP_FRONT TQ_UNITY_SEPARATE folder source)
    if(folder IN_LIST TQ_MODULES AND EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${folder}/${source}
        DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endwhile()
endif()
