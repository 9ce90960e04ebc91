@echo off
rem Starts QUENDRAVIL in the example adventure, whatever folder this file is started from: the
rem game makes the map's path absolute, then works from its own folder.
start "" "%~dp0quendravil.exe" "%~dp0res\adventure\start.tmx"
