-- points rules
-- expect: query
select * from Integral
GO
-- save points rules, everything on
-- expect: exec
update Integral set UseIntegral=-1,Djq_jf=-1,Integral=2.5,Multilayer=-1,Introducer=100,Rewards=50,Diploid=-1,DateTime1='2026-12-01',DateTime2='2026-12-07',Formula=1,UpdateGrade=0,Integral_Mod=1
GO
-- save points rules, everything off, points by level
-- expect: exec
update Integral set UseIntegral=0,Djq_jf=0,Integral=0,Multilayer=0,Introducer=0,Rewards=0,Diploid=0,DateTime1='2026-12-01',DateTime2='2026-12-01',Formula=2,UpdateGrade=0,Integral_Mod=2
GO
