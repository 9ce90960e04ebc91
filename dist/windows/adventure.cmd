@echo off
rem Starts QUENDRAVIL in the example adventure, whatever folder this file is started from: the
rem game finds its pictures beside itself.
start "" "%~dp0quendravil.exe" "%~dp0res\adventure\start.tmx"
